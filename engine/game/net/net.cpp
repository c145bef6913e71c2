#include "game/net/net.h"

// stub: replaced when networking is built
bool Net::startUp() { return true; }
void Net::shutDown() {}
bool Net::openDatagramPort(U16) { return false; }
void Net::pollDatagrams() {}
bool Net::sendDatagram(const NetAddressRecord*, const U8*, U32) { return false; }
void Net::sendPacketsToClients() {}
void Net::sendPacketsToServer() {}
void Net::declareScriptVariables() {}
