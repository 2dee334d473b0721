// Makes the fuel screens openable from the 유류관리 menu and the toolbar.
#pragma once

void RegisterFuelForms();
