// Makes the personnel screens openable: the register and the reports from the
// menus, the employee picker and dialog from the find boxes.
#pragma once

void RegisterPersonnelForms();
