// Makes the vehicle screens openable: the vehicle list from the menus and the
// toolbar, the vehicle picker from the vehicle find boxes.
#pragma once

void RegisterVehicleForms();
