/*
 * Passes the network contract's open and close calls, blocking flag included, on to
 * NetworkConnections.
 */
#include "services/ServicesContracts.h"

#include "services/NetworkConnections.h"

void NetworkContract::openNetworkConnection(bool blocking) { NetworkConnections::openConnection(blocking); }

void NetworkContract::closeNetworkConnection(bool blocking) { NetworkConnections::closeConnection(blocking); }
