#include "qorinet_srv/src/node_server.h"

int main(int argc, char** argv)
{
    return qorinet_srv::serverMain(argc, argv);
}
