#pragma once
#include "engine/core/TypeRegistry.h"

// Registers the chat's components (the chat screen, its message list and rows, the message store and the
// sprite table) under their full names.
void RegisterChatTypes(engine::TypeRegistry& types);
