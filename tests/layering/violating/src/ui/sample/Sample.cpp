// An interface file that reaches into the program layer: the layer check must refuse it.
#include "app/Program.h"
