#pragma once

#include "RowWrite.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>

class Dataset;
class QComboBox;
class QLineEdit;

// The boxes of a record editor and the columns they show. It remembers what the boxes
// showed when the record was loaded, so a save writes only what the user changed; after a
// save refused because another workstation changed the record first, it shows what is
// stored now and keeps the user's changes where the stored value is still the loaded one.
class EditorFields
{
public:
    // A box: its column's value as the box gives it, and how it shows a stored value.
    struct Box
    {
        QString field;
        std::function<QVariant()> value;
        std::function<void(const QVariant &)> show;
    };

    void add(const Box &box) { m_boxes.append(box); }
    void add(const QString &field, QLineEdit *edit);
    // A list-only box shows a stored text that is none of its entries as an entry of its own,
    // so the text is kept unless the user picks another; a typed box shows it as typed.
    void add(const QString &field, QComboBox *combo);

    // Shows the current row of the dataset (nothing for an empty one) and remembers it as loaded.
    void load(const Dataset &dataset);
    // Empties every box and forgets the load: a save then writes every box.
    void clear();
    // Whether any box holds a value.
    bool anyFilled() const;
    // Every box's value, and the values of the boxes the user changed since the load.
    FieldValues values() const;
    FieldValues changes() const;
    // After a refused save, with the dataset read again: shows what it holds now, except in the
    // boxes the user changed whose stored value is still what was loaded; that is the new load.
    void reload(const Dataset &dataset);
    // Writes the values of `fields` (changes() or values()) to the loaded row, as editRow()
    // does. False when the row is gone, deleted on another workstation. When another
    // workstation changed one of those columns first, reloads and throws StaleRowError.
    bool save(Dataset &dataset, const FieldValues &fields);

private:
    void showRow(const Dataset &dataset);

    QVector<Box> m_boxes;
    QVector<QVariant> m_loaded; // per box
};
