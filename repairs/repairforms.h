// Makes the repair screens openable from the 차량관리 menu and the toolbar's
// 정비등록: the repair register and the repair and purchase reports.
#pragma once

void RegisterRepairForms();
