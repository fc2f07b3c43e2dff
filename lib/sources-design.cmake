# The design vocabulary: theme measures and the shared widgets every screen
# is written with.
target_sources(appcore PRIVATE
  UI/Theme/DesignTokens.cpp UI/Theme/DesignTokens.h
  UI/Theme/BidiText.h
)
target_sources(appgui PRIVATE
  UI/Design/AppButton.cpp UI/Design/AppButton.h
  UI/Design/BackButton.cpp UI/Design/BackButton.h
  UI/Design/Card.cpp UI/Design/Card.h
  UI/Design/Chip.cpp UI/Design/Chip.h
  UI/Design/DropDown.cpp UI/Design/DropDown.h
  UI/Design/FormPieces.cpp UI/Design/FormPieces.h
  UI/Design/LongTextView.cpp UI/Design/LongTextView.h
  UI/Design/FailureLabel.cpp UI/Design/FailureLabel.h
  UI/Design/FloatingButton.cpp UI/Design/FloatingButton.h
  UI/Design/FloatingRoom.cpp UI/Design/FloatingRoom.h
  UI/Design/PageFrame.cpp UI/Design/PageFrame.h
  UI/Design/PressRules.cpp UI/Design/PressRules.h
  UI/Design/ProgressRing.cpp UI/Design/ProgressRing.h
  UI/Design/RoundedBox.cpp UI/Design/RoundedBox.h
  UI/Design/StateView.cpp UI/Design/StateView.h
  UI/Design/RefreshNotice.cpp UI/Design/RefreshNotice.h
  UI/Design/StoredTextEdit.cpp UI/Design/StoredTextEdit.h
  UI/Design/TextField.cpp UI/Design/TextField.h
  UI/Design/ThemedIcon.cpp UI/Design/ThemedIcon.h
  UI/Design/ThinScrollBars.cpp UI/Design/ThinScrollBars.h
  UI/Design/MenuPlacement.cpp UI/Design/MenuPlacement.h
  UI/Design/ToolTipPlacement.cpp UI/Design/ToolTipPlacement.h
  UI/Design/WheelValues.cpp UI/Design/WheelValues.h
)
