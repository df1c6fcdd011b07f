#include "host/device/Sensors.h"

namespace liftoff::host {

SensorState& Sensors::Get() {
    static SensorState state;
    return state;
}

void Sensors::StartLocationService() {
    SensorState& s = Get();
    ++s.locationStarts;
    s.locationStatus = s.locationEnabledByUser ? LocationServiceStatus::Running : LocationServiceStatus::Failed;
}

void Sensors::StopLocationService() {
    SensorState& s = Get();
    ++s.locationStops;
    s.locationStatus = LocationServiceStatus::Stopped;
}

void Sensors::ResetForTests() { Get() = SensorState(); }

}  // namespace liftoff::host
