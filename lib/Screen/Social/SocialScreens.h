#pragma once
// Registers the social pages other areas open by name:
//   "LikesShowUsers"  id, type ("Post", "Comment", "reply", "Video"), likeType
//   "Hashtag"         tag (without "#"), type ("Post" or "Video")
void registerSocialScreens();
