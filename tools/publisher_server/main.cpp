// scrapwood-publisher-server --port N --config FILE --token T [--time TS] [--events-out FILE]
#include "publisher_server/PublisherServer.h"

int main(int argc, char** argv) { return PublisherServerTool::RunFromCommandLine(argc, argv); }
