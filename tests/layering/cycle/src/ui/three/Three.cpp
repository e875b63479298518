#include "core/first/First.h"
#include "ui/one/One.h"
