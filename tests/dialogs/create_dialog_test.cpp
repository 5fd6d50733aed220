#include "create_fixture.h"
