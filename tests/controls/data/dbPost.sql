CREATE TABLE Post(ZIPCODE TEXT, SIDO TEXT, GUGUN TEXT, DONG TEXT, BUNJI TEXT);
INSERT INTO Post VALUES('135080','서울','강남구','역삼동','1~100');
INSERT INTO Post VALUES('135081','서울','강남구','역삼1동','101~200');
INSERT INTO Post VALUES('612-020','부산','해운대구','우동','');
INSERT INTO Post VALUES('','경기','수원시','빈동','');
INSERT INTO Post VALUES('1234567','경기','성남시','칠자리동','');
INSERT INTO Post VALUES('447001','경기','오산시','O''Neil동','');
