#pragma once
namespace callsim {
class Player {
public:
    static int Main(int argc, char** argv);
};
}  // namespace callsim
