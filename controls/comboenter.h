// What Enter does in a filter combo of a report or register: move on to the
// next control as Tab does, or run the query.
#pragma once

#include <functional>

class QComboBox;

namespace comboenter {

// Enter in the combo, its list closed, moves the focus on as Tab does.
void MovesOn(QComboBox* combo);
// Enter in the combo runs `action` (the query).
void Runs(QComboBox* combo, std::function<void()> action);

}  // namespace comboenter
