#pragma once
// The settings double is the engine's own in-memory store, which fails nowhere a database would.
#include "engine/memory_settings.h"
