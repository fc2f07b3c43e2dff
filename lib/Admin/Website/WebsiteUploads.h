#pragma once
// The website's upload screens, made by name: "Event_Images" (argument
// "id", the event's id) and "Slider_Manage".

void registerWebsiteUploads();
