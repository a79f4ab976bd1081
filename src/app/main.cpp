// Entry point of the game and its command-line tools.
#include "platform/core/log.h"

int main(int argc, char** argv) {
  ink::Log::Info("app", "inkshield: nothing to run yet");
  return 2;
}
