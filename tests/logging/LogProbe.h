#pragma once
// Shared by the probe that logs a secret and the test that runs it.

// The secret the probe registers and then logs.
inline constexpr char kProbeSecret[] = "probe-secret-5e1d9c";
// The name it is registered under, which the report shows instead.
inline constexpr char kProbeSecretName[] = "probe secret";
// The probe's registered name (its file name), as the shared main takes it.
inline constexpr char kProbeTest[] = "probe_logsecrets";
