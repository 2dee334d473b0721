#pragma once
#include "a.h"
#include "b_data.h"
