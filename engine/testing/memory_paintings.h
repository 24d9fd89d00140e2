#pragma once
// The painting-store double is the engine's own in-memory store, which hands back only what a
// database would.
#include "engine/memory_paintings.h"
