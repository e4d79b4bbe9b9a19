#pragma once
// The takeover offer lives with the other account records of the API client.
#include "api/AccountRecords.h"
