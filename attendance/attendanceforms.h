#pragma once

// Registers the attendance and course screens for the menus.
void RegisterAttendanceForms();
