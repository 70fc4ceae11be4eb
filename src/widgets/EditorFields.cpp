/*
 * Binds each editor box to a dataset column through a value getter and a show setter, and keeps in
 * m_loaded what the boxes showed after the last load, in the same order as m_boxes. changes()
 * compares the boxes against that snapshot, so a save of changes needs a load() first, while
 * clear() empties the snapshot and makes every box count as changed. save() runs editRow and, on
 * StaleRowError, calls reload(), which merges the stored row with the user's edits, and then
 * rethrows the error.
 */
#include "EditorFields.h"

#include "Dataset.h"
#include "Errors.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

void EditorFields::add(const QString &field, QLineEdit *edit)
{
    add({field, [edit] { return QVariant(edit->text()); },
         [edit](const QVariant &stored) { edit->setText(stored.toString()); }});
}

void EditorFields::add(const QString &field, QComboBox *combo)
{
    add({field, [combo] { return QVariant(combo->currentText()); },
         [combo](const QVariant &stored) {
             const QString text = stored.toString();
             int entry = combo->findText(text, Qt::MatchExactly);
             // A list-only combo cannot show a text that is none of its entries, so the text is
             // added as its last entry; an empty text stays unmatched and leaves the index at -1.
             if (entry < 0 && !combo->isEditable() && !text.isEmpty()) {
                 combo->addItem(text);
                 entry = combo->count() - 1;
             }
             combo->setCurrentIndex(entry);
             // setCurrentIndex(-1) cleared the edit text, so an editable combo with no matching
             // entry is given the stored text back as typed.
             if (entry < 0 && combo->isEditable())
                 combo->setEditText(text);
         }});
}

void EditorFields::showRow(const Dataset &dataset)
{
    const bool hasRow = dataset.isOpen() && !dataset.isEmpty();
    for (const Box &box : std::as_const(m_boxes))
        box.show(hasRow ? dataset.value(box.field) : QVariant());
}

void EditorFields::load(const Dataset &dataset)
{
    showRow(dataset);
    m_loaded.clear();
    for (const Box &box : std::as_const(m_boxes))
        m_loaded << box.value();
}

void EditorFields::clear()
{
    for (const Box &box : std::as_const(m_boxes))
        box.show(QVariant());
    m_loaded.clear();
}

bool EditorFields::anyFilled() const
{
    return std::any_of(m_boxes.begin(), m_boxes.end(),
                       [](const Box &box) { return !box.value().toString().trimmed().isEmpty(); });
}

FieldValues EditorFields::values() const
{
    FieldValues values;
    for (const Box &box : m_boxes)
        values.append({box.field, box.value()});
    return values;
}

FieldValues EditorFields::changes() const
{
    FieldValues changed;
    for (int i = 0; i < m_boxes.size(); ++i) {
        const QVariant value = m_boxes[i].value();
        // A box added after the last load has no snapshot value and so always counts as changed.
        if (i >= m_loaded.size() || value != m_loaded[i])
            changed.append({m_boxes[i].field, value});
    }
    return changed;
}

void EditorFields::reload(const Dataset &dataset)
{
    QVector<QVariant> typed;
    for (const Box &box : std::as_const(m_boxes))
        typed << box.value();
    // A copy is needed because load() overwrites m_loaded.
    const QVector<QVariant> loaded = m_loaded;
    load(dataset);
    // For example, with "A" loaded, "B" typed and "A" still stored, the box shows "B" again; if
    // "C" is stored, it shows "C".
    for (int i = 0; i < m_boxes.size(); ++i)
        if (i < loaded.size() && typed[i] != loaded[i] && m_loaded[i] == loaded[i])
            m_boxes[i].show(typed[i]);
}

bool EditorFields::save(Dataset &dataset, const FieldValues &fields)
{
    if (dataset.isEmpty())
        return false;
    try {
        editRow(dataset, fields);
    } catch (const StaleRowError &) {
        // If the row is gone by now, the refusal is reported as false instead of the error.
        if (dataset.isEmpty())
            return false;
        reload(dataset);
        throw;
    }
    return true;
}
