#include "core/first/First.h"
