// The request object behind CoWinHttpRequest: IWinHttpRequest over
// platform::com::THttpRequest, with late binding and event connections.
#pragma once

#include "WinHttp_TLB.h"

namespace WinHttp_TLB::internal {

// A new request object holding one reference, owned by the returned pointer.
platform::com::ComPtr<IWinHttpRequest> NewRequestObject();

}  // namespace WinHttp_TLB::internal
