// declare.cpp — anchors the declaration interface's vtable.
#include "toolkit/declare.h"
