#pragma once
// ContentError lives in platform/base so the content reader there can produce it.
#include "platform/base/ContentError.h"
