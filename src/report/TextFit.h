#pragma once

#include "ReportTemplate.h"

#include <QString>

// How a text object's text fits its box. A number or money text never loses a
// character to its box: it is drawn smaller, down to SmallestNumberSize points,
// and further only as a last resort; the template check reports a box that
// cannot hold the widest amount its format can show at SmallestNumberSize.
namespace TextFit {

// Inner space between a text and the left and right edges of its box, mm.
constexpr double Padding = 0.6;
// The smallest size a number text is shrunk to while its box is wide enough.
constexpr double SmallestNumberSize = 6;

// Width in mm that `text` takes set in `object`'s font at `pointSize` points.
double textWidth(const ReportObject &object, const QString &text, double pointSize);
// The room the box leaves a text, mm.
double roomFor(const ReportObject &object);

// True when `text`, the final text of `object`, shows a number or an amount: the
// object has a number or money format, or its text is a number ("1.234,50",
// "-12", "18 TL", "%20"). Word-wrapped texts wrap instead.
bool isNumberText(const ReportObject &object, const QString &text);
// The size `text` is drawn at in `object`: its own size when it fits the box,
// else the largest size (in tenths of a point) at which it does.
double fittedSize(const ReportObject &object, const QString &text);

// The widest text a number-formatted object can show: each [expression] replaced
// by the largest amount of its format (12 integer digits, negative). Empty for
// objects without a number or money format.
QString widestText(const ReportObject &object);
// True when widestText(object) needs less than SmallestNumberSize to fit.
bool tooSmallForWidest(const ReportObject &object);

} // namespace TextFit
