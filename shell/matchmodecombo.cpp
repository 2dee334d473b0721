#include "matchmodecombo.h"

#include "formhelpers.h"
#include "search.h"

#include <QComboBox>

void FillMatchModeCombo(QComboBox* cmb, int nIndex)
{
    if (!cmb) return;
    cmb->clear();
    cmb->addItems(MatchModeItems());
    cmb->setCurrentIndex(nIndex >= 0 && nIndex < cmb->count() ? nIndex : -1);
    CmbSetSize(cmb, 2500, 2000);
}
