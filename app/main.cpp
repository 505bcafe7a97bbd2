/*
 * Hands the command line to the player, whose result becomes the exit status.
 */
#include "app/Player.h"

int main(int argc, char** argv) {
    return callsim::Player::Main(argc, argv);
}
