// The match-mode combo of the list screens' search box.
#pragma once

class QComboBox;

// Clears the combo, adds the four match-mode items, selects nIndex when it is
// below the item count ("=" otherwise, the exact match), and sets the drop-down list to 2500
// by 2000 twips.
void FillMatchModeCombo(QComboBox* cmb, int nIndex);
