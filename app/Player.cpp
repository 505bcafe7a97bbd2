#include "app/Player.h"
namespace callsim {
int Player::Main(int, char**) { return 0; }
}  // namespace callsim
