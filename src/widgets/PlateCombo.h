#pragma once

class QComboBox;

// Fills a plate box with every plate of ARACLAR in plate order; nothing is selected.
void fillPlateCombo(QComboBox *combo);
