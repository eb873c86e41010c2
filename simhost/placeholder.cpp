#include "simhost/envelope.h"
