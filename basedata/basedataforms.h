// Makes the base-data screens openable: the menu forms through the main
// window's form registry, the pickers through the lookups' registry.
#pragma once

void RegisterBaseDataForms();
