// Start-up (placeholder until the front end lands).
#include "frontend/loop.h"

int main() {
    command_loop();
    return 0;
}
