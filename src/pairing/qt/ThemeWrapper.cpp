#include "pairing/qt/ThemeWrapper.h"
