// Notification preferences, the system permission and this device's push registration.
#include "store/AppStore.h"
#include "store/StoreSupport.h"

using namespace storesupport;
