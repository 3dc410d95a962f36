#include <cstdio>

int main() {
    std::puts("lumifrost: not built yet");
    return 0;
}
