#pragma once
#include <vector>
#include <QString>
#include <a.h>
