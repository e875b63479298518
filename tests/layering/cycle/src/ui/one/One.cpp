// A ring through three folders: the layer check must refuse it as well.
#include "ui/two/Two.h"
