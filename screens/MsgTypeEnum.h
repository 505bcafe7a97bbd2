#pragma once

// The kinds of chat message; Count is the number of kinds, not a kind.
enum class MsgTypeEnum {
    Str = 0,
    Picture = 1,
    Count = 2,
};
