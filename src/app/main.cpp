// The game binary. The game's boot code hooks in through app::RegisterGameEntry (app/GameEntry.h).
#include "app/App.h"

int main(int argc, char** argv) { return app::Main(argc, argv); }
