// The tests' precompiled header (cmake/FreshBuild.cmake): the program's, plus all
// of Qt Core, which every test takes through <QtTest>. <QtTest> itself stays out: its
// headers test QT_WIDGETS_LIB and QT_TESTCASE_BUILDDIR, which differ between tests.
#pragma once

#include <QtCore/QtCore>

#include "ProgramHeaders.h"
