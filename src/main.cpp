#include "platform/core/Core.h"

#include <cstdio>

int main(int argc, char** argv) {
    Engine::World world;
    for (int i = 0; i < 3; ++i) world.Frame();
    return 0;
}
