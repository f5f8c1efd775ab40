#ifndef CLOGINREQUEST_H
#define CLOGINREQUEST_H

#include "network/cnetworkrequest.h"

class Contract;

// The "C_LOGIN" request that opens tracking on a contract; the contract
// check sends the same request to learn whether the contract may be tracked.
namespace CLoginRequest {
CNetworkRequest build(const Contract &contract);
}

#endif // CLOGINREQUEST_H
