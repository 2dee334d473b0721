#include "matchmodecombo.h"

#include "formhelpers.h"
#include "search.h"

#include <QComboBox>

void FillMatchModeCombo(QComboBox* cmb, int nIndex)
{
    if (!cmb) return;
    cmb->clear();
    cmb->addItems(MatchModeItems());
    // An unknown stored index shows and searches the exact match, as the
    // search condition does for an unknown mode.
    cmb->setCurrentIndex(nIndex >= 0 && nIndex < cmb->count() ? nIndex : int(cmb->count()) - 1);
    CmbSetSize(cmb, 2500, 2000);
}
