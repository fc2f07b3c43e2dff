target_sources(appcore PRIVATE
  Services/ArabicTextCheck.cpp Services/ArabicTextCheck.h
  Services/Data/AsRead.cpp Services/Data/AsRead.h
  Services/Data/RandomData.cpp Services/Data/RandomData.h
  Services/Data/ShownCount.cpp Services/Data/ShownCount.h
  Services/Data/convertSizefile.cpp Services/Data/convertSizefile.h
  Services/Data/number_to_word_arabic.cpp Services/Data/number_to_word_arabic.h
  Services/TimeDate/convertToAgo.cpp Services/TimeDate/convertToAgo.h
  Services/TimeDate/getTimezoneDifference.cpp Services/TimeDate/getTimezoneDifference.h
  UI/Constant/List_offline.cpp UI/Constant/List_offline.h
  Widget/TextMoney.cpp Widget/TextMoney.h
  utils/lookup_lists.cpp utils/lookup_lists.h
)
