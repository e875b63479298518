// Two folders that include each other: the layer check must refuse them.
#include "core/second/Second.h"
