#include "app/utility.h"
#include "platform/host/host_start.h"

int main(int argc, char** argv) {
    StartHostServices(argc, argv);
    RunUtility();
}
