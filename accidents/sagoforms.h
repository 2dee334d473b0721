#pragma once

// Registers the accident register's menu forms.
void RegisterAccidentForms();
