#include "ui/three/Three.h"
