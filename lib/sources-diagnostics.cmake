# Start-up measurement for benchmarks, off unless asked for.
target_sources(appgui PRIVATE
  Services/Diagnostics/FirstPaintReport.cpp Services/Diagnostics/FirstPaintReport.h
  Services/Diagnostics/ProcessClock.h
)
