// studio.cpp — anchors the studio texts in the common library.
#include "common/studio.h"
